// Surfaces to start from: each with limits, angles, distance and window that show it whole,
// its outside (where it has one) in the front colour.
#pragma once

#include <span>
#include <string_view>

#include "core/drawing/inputs.h"

struct TExample {
    std::string_view Name;
    // The texts of the fourteen inputs, in the order of TEdit; Y2 as the panel derives it for
    // a view of 500 x 500 pixels.
    std::string_view Texts[EditCount];
};

std::span<const TExample> Examples();

// The example's texts as the inputs' texts.
TPanelTexts TextsOf(const TExample& example);
