// The part of giflib's interface that the core's GIF writer (core/output/gif_files.cpp) calls,
// for the web page's build, which has no giflib: gif_encoder.cpp writes the same bytes as
// giflib 5.2 does for these calls, so that the page's animations are the renderer's.
#pragma once

#include <cstddef>
#include <cstring>

#define GIF_ERROR 0
#define GIF_OK 1

#define GRAPHICS_EXT_FUNC_CODE 0xf9
#define APPLICATION_EXT_FUNC_CODE 0xff

#define DISPOSE_DO_NOT 1
#define NO_TRANSPARENT_COLOR -1

using GifByteType = unsigned char;
using GifPixelType = unsigned char;
using GifWord = int;

struct GifColorType {
    GifByteType Red, Green, Blue;
};

struct ColorMapObject {
    int ColorCount;
    int BitsPerPixel; // the colours' bits: ColorCount is 2 to the power of this
    bool SortFlag;
    GifColorType* Colors;
};

struct GifImageDesc {
    GifWord Left, Top, Width, Height;
    bool Interlace;
    ColorMapObject* ColorMap; // the image's own colours, or null for the screen's
};

struct GifFileType;
using OutputFunc = int (*)(GifFileType*, const GifByteType*, int);

struct GifFileType {
    GifWord SWidth, SHeight;
    ColorMapObject* SColorMap;
    GifImageDesc Image;
    void* UserData;
    void* Private; // the encoder's state
};

struct GraphicsControlBlock {
    int DisposalMode;
    bool UserInputFlag;
    int DelayTime; // hundredths of a second
    int TransparentColor;
};

// A file written through output, nothing written yet; null when there is no memory.
GifFileType* EGifOpen(void* userData, OutputFunc output, int* error);
void EGifSetGifVersion(GifFileType* file, bool gif89);
// The header, the screen's size and its colour table.
int EGifPutScreenDesc(GifFileType* file, int width, int height, int colorRes, int backGround,
                      const ColorMapObject* colorMap);
int EGifPutExtensionLeader(GifFileType* file, int extCode);
int EGifPutExtensionBlock(GifFileType* file, int extLen, const void* extension);
int EGifPutExtensionTrailer(GifFileType* file);
int EGifPutExtension(GifFileType* file, int extCode, int extLen, const void* extension);
// The control block as an extension's four bytes; returns their count.
size_t EGifGCBToExtension(const GraphicsControlBlock* block, GifByteType* extension);
// An image's place and its own colour table (or none), and the start of its compressed data.
int EGifPutImageDesc(GifFileType* file, int left, int top, int width, int height, bool interlace,
                     const ColorMapObject* colorMap);
// The image's next pixels, lineLength of them (0: a row of the image's width).
int EGifPutLine(GifFileType* file, GifPixelType* line, int lineLength);
// Ends the file and frees it.
int EGifCloseFile(GifFileType* file, int* error);

// A colour table of colorCount colours (a power of two up to 256), copied; null otherwise.
ColorMapObject* GifMakeMapObject(int colorCount, const GifColorType* colorMap);
void GifFreeMapObject(ColorMapObject* object);
