// Writing the picture to a PNG or binary PPM file.
#pragma once

#include <string>

#include "core/raster/picture.h"

// Writes the picture to path, as PNG when the name ends in ".png" and as binary PPM (P6)
// when it ends in ".ppm" (either case). The file is written under a temporary name beside it
// and renamed at the end, so a failed write leaves no partial file. Returns "" on success,
// else a one-line reason.
std::string WritePicture(const TPicture& picture, const std::string& path);
