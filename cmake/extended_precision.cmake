# Where the program's extended precision comes from, decided here once for every target.
#
# The program computes in the x87's extended format. Where the target's long double is that
# format (x86), it computes in it; elsewhere (WebAssembly, arm64), or when asked for by
# LINPERSP_SOFT_EXTENDED (to test that path on x86), in the software emulation. The
# emulation's maths functions go through quadruple precision: the target's own long double
# where it has that format (arm64; musl's in the page), else GCC's libquadmath (x86).
#
# Sets LINPERSP_EXTENDED_IN_SOFTWARE and LINPERSP_QUAD_FROM_LIBQUADMATH; the compile
# definitions of the same names tell the sources, which check that the target agrees.
include(CheckCXXSourceCompiles)

function(linpersp_long_double_has digits result)
    check_cxx_source_compiles("
        #include <cfloat>
        static_assert(LDBL_MANT_DIG == ${digits});
        int main() { return 0; }" ${result})
    set(${result} ${${result}} PARENT_SCOPE)
endfunction()

linpersp_long_double_has(64 LINPERSP_LONG_DOUBLE_IS_X87)
linpersp_long_double_has(113 LINPERSP_LONG_DOUBLE_IS_QUAD)

if(LINPERSP_SOFT_EXTENDED OR NOT LINPERSP_LONG_DOUBLE_IS_X87)
    set(LINPERSP_EXTENDED_IN_SOFTWARE ON)
else()
    set(LINPERSP_EXTENDED_IN_SOFTWARE OFF)
endif()

# The emulation is built on every target (on x86 its tests compare it with the x87).
if(LINPERSP_LONG_DOUBLE_IS_QUAD)
    set(LINPERSP_QUAD_FROM_LIBQUADMATH OFF)
else()
    set(LINPERSP_QUAD_FROM_LIBQUADMATH ON)
endif()

if(LINPERSP_EXTENDED_IN_SOFTWARE)
    add_compile_definitions(LINPERSP_EXTENDED_IN_SOFTWARE)
endif()
if(LINPERSP_QUAD_FROM_LIBQUADMATH)
    add_compile_definitions(LINPERSP_QUAD_FROM_LIBQUADMATH)
endif()
if(LINPERSP_EXTENDED_IN_SOFTWARE)
    message(STATUS "Extended precision: in software")
else()
    message(STATUS "Extended precision: the x87's")
endif()
