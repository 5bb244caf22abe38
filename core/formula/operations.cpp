// The power operator and the fault of a checked store, shared by every evaluator.
#include "core/formula/operations.h"

#include "core/formula/int_power.h"

bool Power(double x, double y, double& result) {
    if (BelowTolerance(x) && y < 0) return false;
    const int32_t n = RoundToInt32(y); // invalid operation outside the 32-bit range
    if (static_cast<double>(n) == y) {
        result = IntPower(x, n);
        return true;
    }
    if (x < ZeroTolerance) return false;
    result = StoreDouble(ExtExp(static_cast<TExtended>(y) * ExtLog(static_cast<TExtended>(x))));
    return true;
}

void RaiseStoreFault(double stored) {
    RaiseFloatFault(std::isnan(stored) ? TFloatFaultKind::InvalidOperation
                                       : TFloatFaultKind::Overflow);
}
