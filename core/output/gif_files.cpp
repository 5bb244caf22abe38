// GIF through giflib: one picture, or the frames of an animation.
#include "core/output/raster_files.h"

#include <array>
#include <gif_lib.h>

namespace {

int WriteToStream(GifFileType* gif, const GifByteType* bytes, int length) {
    auto* file = static_cast<std::FILE*>(gif->UserData);
    return static_cast<int>(std::fwrite(bytes, 1, static_cast<size_t>(length), file));
}

// A GIF colour table of the palette's colours, its size rounded up to a power of two.
ColorMapObject* MakeColourMap(const std::vector<TColor>& palette) {
    int size = 2;
    while (size < static_cast<int>(palette.size()))
        size *= 2;
    std::array<GifColorType, 256> colours{};
    for (size_t i = 0; i < palette.size(); ++i)
        colours[i] = GifColorType{palette[i].Red, palette[i].Green, palette[i].Blue};
    return GifMakeMapObject(size, colours.data());
}

// Whether every index of the frame means the same colour in the table.
bool TableHolds(const ColorMapObject& table, const std::vector<TColor>& palette) {
    if (static_cast<int>(palette.size()) > table.ColorCount) return false;
    for (size_t i = 0; i < palette.size(); ++i) {
        const GifColorType& entry = table.Colors[i];
        if (palette[i] != TColor{entry.Red, entry.Green, entry.Blue}) return false;
    }
    return true;
}

// The rows and columns where two frames of one size differ: left, top, right, bottom
// (inclusive); a single pixel when they do not differ at all, since a frame has one at least.
std::array<int, 4> ChangedBox(const TIndexedPicture& before, const TIndexedPicture& after) {
    int left = after.Width, top = after.Height, right = -1, bottom = -1;
    for (int y = 0; y < after.Height; ++y) {
        const uint8_t* a = before.Indices.data() + static_cast<size_t>(y) * after.Width;
        const uint8_t* b = after.Indices.data() + static_cast<size_t>(y) * after.Width;
        if (std::memcmp(a, b, static_cast<size_t>(after.Width)) == 0) continue;
        int first = 0;
        while (a[first] == b[first])
            ++first;
        int last = after.Width - 1;
        while (a[last] == b[last])
            --last;
        left = std::min(left, first);
        right = std::max(right, last);
        top = std::min(top, y);
        bottom = y;
    }
    if (right < 0) return {0, 0, 0, 0};
    return {left, top, right, bottom};
}

} // namespace

struct TGifAnimation::TGifFile {
    GifFileType* File = nullptr;
    ColorMapObject* Table = nullptr; // the file's colour table, from the first frame
    int Width = 0;
    int Height = 0;
    int Delay = 0;
    bool Animated = false;
    bool Failed = false;
    TIndexedPicture Previous; // the last frame, in the table's colours
    bool HasPrevious = false;
};

TGifAnimation::~TGifAnimation() {
    if (Gif == nullptr) return;
    End();
}

bool TGifAnimation::Begin(std::FILE* file, int width, int height, int delay, bool animated) {
    End();
    Gif = new TGifFile;
    Gif->Width = width;
    Gif->Height = height;
    Gif->Delay = delay;
    Gif->Animated = animated;
    int error = 0;
    Gif->File = EGifOpen(file, WriteToStream, &error);
    Gif->Failed = Gif->File == nullptr;
    if (!Gif->Failed) EGifSetGifVersion(Gif->File, true);
    return !Gif->Failed;
}

namespace {

// The application extension that makes viewers loop: NETSCAPE2.0, a loop count of 0 (for
// ever).
bool PutLoopExtension(GifFileType* file) {
    static constexpr GifByteType Loop[3] = {1, 0, 0};
    return EGifPutExtensionLeader(file, APPLICATION_EXT_FUNC_CODE) != GIF_ERROR &&
           EGifPutExtensionBlock(file, 11, "NETSCAPE2.0") != GIF_ERROR &&
           EGifPutExtensionBlock(file, 3, Loop) != GIF_ERROR &&
           EGifPutExtensionTrailer(file) != GIF_ERROR;
}

} // namespace

// The screen descriptor needs the colour table, which only the first frame brings: it is
// written with that frame, and the loop extension after it, as the format orders them.
bool TGifAnimation::AddFrame(const TIndexedPicture& frame) {
    if (Gif == nullptr || Gif->Failed) return false;
    if (frame.Width != Gif->Width || frame.Height != Gif->Height || frame.Width < 1 ||
        frame.Height < 1 || frame.Palette.empty() || frame.Palette.size() > 256)
        return false;
    GifFileType* file = Gif->File;
    bool ok = true;
    if (Gif->Table == nullptr) {
        Gif->Table = MakeColourMap(frame.Palette);
        ok = Gif->Table != nullptr &&
             EGifPutScreenDesc(file, Gif->Width, Gif->Height, 8, 0, Gif->Table) != GIF_ERROR &&
             (!Gif->Animated || PutLoopExtension(file));
    }
    const bool inTable = ok && TableHolds(*Gif->Table, frame.Palette);
    std::array<int, 4> box{0, 0, frame.Width - 1, frame.Height - 1};
    if (inTable && Gif->HasPrevious) box = ChangedBox(Gif->Previous, frame);
    const auto [left, top, right, bottom] = box;

    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSE_DO_NOT;
    control.DelayTime = Gif->Delay;
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    std::array<GifByteType, 4> extension{};
    EGifGCBToExtension(&control, extension.data());
    ok = ok && EGifPutExtension(file, GRAPHICS_EXT_FUNC_CODE, 4, extension.data()) != GIF_ERROR;

    ColorMapObject* local = inTable ? nullptr : MakeColourMap(frame.Palette);
    // giflib keeps a copy of the last local colour table and drops it without freeing when
    // the next frame has none.
    if (local == nullptr && file->Image.ColorMap != nullptr) {
        GifFreeMapObject(file->Image.ColorMap);
        file->Image.ColorMap = nullptr;
    }
    ok = ok && (inTable || local != nullptr) &&
         EGifPutImageDesc(file, left, top, right - left + 1, bottom - top + 1, false, local) !=
             GIF_ERROR;
    for (int y = top; ok && y <= bottom; ++y) {
        auto* row = const_cast<GifPixelType*>(frame.Indices.data()) +
                    static_cast<size_t>(y) * frame.Width + left;
        ok = EGifPutLine(file, row, right - left + 1) != GIF_ERROR;
    }
    if (local != nullptr) GifFreeMapObject(local);
    Gif->HasPrevious = inTable;
    if (inTable) Gif->Previous = frame;
    Gif->Failed = !ok;
    return ok;
}

bool TGifAnimation::End() {
    if (Gif == nullptr) return false;
    bool ok = !Gif->Failed;
    if (Gif->File != nullptr) {
        int error = 0;
        ok = EGifCloseFile(Gif->File, &error) != GIF_ERROR && ok;
    }
    if (Gif->Table != nullptr) GifFreeMapObject(Gif->Table);
    delete Gif;
    Gif = nullptr;
    return ok;
}

bool WriteGif(const TPicture& picture, std::FILE* file) {
    TIndexedPicture indexed;
    if (!IndexPicture(picture, {}, indexed)) return false;
    TGifAnimation gif;
    const bool begun = gif.Begin(file, picture.Width(), picture.Height(), 0, false);
    const bool added = begun && gif.AddFrame(indexed);
    return gif.End() && added;
}
