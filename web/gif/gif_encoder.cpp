// A GIF encoder behind giflib's interface (gif_lib.h), for the web page's build: the blocks in
// giflib's order and its LZW compression code for code, so that a file is byte for byte the one
// that the renderer writes through giflib.
#include <gif_lib.h> // web/gif/gif_lib.h: the interface this file implements

#include <array>
#include <cstdint>
#include <new>
#include <string_view>

namespace {

constexpr int MaxCode = 4095;     // the largest code of twelve bits
constexpr int FirstCode = 4097;   // no code yet: the next pixel begins the first string
constexpr int FlushOutput = 4096; // not a code: the compressed data ends
constexpr GifByteType ExtensionIntroducer = 0x21;
constexpr GifByteType DescriptorIntroducer = 0x2c;
constexpr GifByteType Terminator = 0x3b;

// The strings the compressor knows: a string is a known one's code (its prefix) and a pixel,
// the key (prefix << 8) + pixel, 20 bits; open addressing with linear probing.
class TStringTable {
  public:
    void Clear() { Keys.fill(Empty); }
    int Find(uint32_t key) const {
        for (size_t at = Hash(key);; at = (at + 1) % Size) {
            if (Keys[at] == Empty) return -1;
            if (Keys[at] == key) return Codes[at];
        }
    }
    void Insert(uint32_t key, int code) {
        size_t at = Hash(key);
        while (Keys[at] != Empty)
            at = (at + 1) % Size;
        Keys[at] = key;
        Codes[at] = static_cast<uint16_t>(code);
    }

  private:
    static constexpr size_t Size = 8192; // twice the codes there can be
    static constexpr uint32_t Empty = 0xFFFFFFFF;
    static size_t Hash(uint32_t key) { return ((key >> 12) ^ key) % Size; }
    std::array<uint32_t, Size> Keys{};
    std::array<uint16_t, Size> Codes{};
};

struct TEncoder {
    OutputFunc Output = nullptr;
    bool Gif89 = false;
    bool Failed = false;
    long PixelCount = 0; // of the image under way, still to come
    int BitsPerPixel = 0;
    int ClearCode = 0;
    int EofCode = 0;
    int RunningCode = 0; // the next code to be given
    int RunningBits = 0; // the bits of a code now
    int MaxCode1 = 0;    // 2 to the power of RunningBits
    int CurrentCode = FirstCode;
    int ShiftState = 0; // bits waiting in ShiftWord
    uint32_t ShiftWord = 0;
    std::array<GifByteType, 256> Block{}; // a data sub-block: its length, then its bytes
    TStringTable Strings;
};

TEncoder& EncoderOf(GifFileType* file) {
    return *static_cast<TEncoder*>(file->Private);
}

bool Write(GifFileType* file, const GifByteType* bytes, int count) {
    TEncoder& encoder = EncoderOf(file);
    if (encoder.Failed) return false;
    encoder.Failed = encoder.Output(file, bytes, count) != count;
    return !encoder.Failed;
}

bool WriteByte(GifFileType* file, int byte) {
    const GifByteType value = static_cast<GifByteType>(byte);
    return Write(file, &value, 1);
}

bool WriteWord(GifFileType* file, int word) {
    const GifByteType bytes[2] = {static_cast<GifByteType>(word & 0xff),
                                  static_cast<GifByteType>((word >> 8) & 0xff)};
    return Write(file, bytes, 2);
}

bool WriteColours(GifFileType* file, const ColorMapObject& map) {
    bool ok = true;
    for (int i = 0; i < map.ColorCount; ++i) {
        const GifByteType bytes[3] = {map.Colors[i].Red, map.Colors[i].Green, map.Colors[i].Blue};
        ok = Write(file, bytes, 3) && ok;
    }
    return ok;
}

// A byte of compressed data into the sub-block, written when full; FlushOutput writes what is
// left and the empty block that ends the data.
bool PutCompressed(GifFileType* file, int byte) {
    TEncoder& encoder = EncoderOf(file);
    GifByteType* block = encoder.Block.data();
    if (byte == FlushOutput) {
        const bool ok = block[0] == 0 || Write(file, block, block[0] + 1);
        block[0] = 0;
        return Write(file, block, 1) && ok;
    }
    bool ok = true;
    if (block[0] == 255) {
        ok = Write(file, block, 256);
        block[0] = 0;
    }
    block[++block[0]] = static_cast<GifByteType>(byte);
    return ok;
}

// A code of RunningBits bits, the lowest first; the code size grows once the next code given
// would not fit.
bool PutCode(GifFileType* file, int code) {
    TEncoder& encoder = EncoderOf(file);
    bool ok = true;
    if (code == FlushOutput) {
        for (; encoder.ShiftState > 0; encoder.ShiftState -= 8) {
            ok = PutCompressed(file, static_cast<int>(encoder.ShiftWord & 0xff)) && ok;
            encoder.ShiftWord >>= 8;
        }
        encoder.ShiftState = 0;
        ok = PutCompressed(file, FlushOutput) && ok;
    } else {
        encoder.ShiftWord |= static_cast<uint32_t>(code) << encoder.ShiftState;
        encoder.ShiftState += encoder.RunningBits;
        for (; encoder.ShiftState >= 8; encoder.ShiftState -= 8) {
            ok = PutCompressed(file, static_cast<int>(encoder.ShiftWord & 0xff)) && ok;
            encoder.ShiftWord >>= 8;
        }
    }
    if (encoder.RunningCode >= encoder.MaxCode1 && code <= MaxCode)
        encoder.MaxCode1 = 1 << ++encoder.RunningBits;
    return ok;
}

void ResetCodes(TEncoder& encoder) {
    encoder.RunningCode = encoder.EofCode + 1;
    encoder.RunningBits = encoder.BitsPerPixel + 1;
    encoder.MaxCode1 = 1 << encoder.RunningBits;
    encoder.Strings.Clear();
}

// The code size for the image's colours (two bits at least), and a clear code to begin with.
bool BeginCompression(GifFileType* file) {
    TEncoder& encoder = EncoderOf(file);
    const ColorMapObject* map = file->Image.ColorMap ? file->Image.ColorMap : file->SColorMap;
    if (map == nullptr) return false;
    encoder.BitsPerPixel = map->BitsPerPixel < 2 ? 2 : map->BitsPerPixel;
    bool ok = WriteByte(file, encoder.BitsPerPixel);
    encoder.Block[0] = 0;
    encoder.ClearCode = 1 << encoder.BitsPerPixel;
    encoder.EofCode = encoder.ClearCode + 1;
    ResetCodes(encoder);
    encoder.CurrentCode = FirstCode;
    encoder.ShiftState = 0;
    encoder.ShiftWord = 0;
    return PutCode(file, encoder.ClearCode) && ok;
}

// LZW: the longest known string goes out as its code and, followed by the next pixel, becomes
// a new one; when the codes run out, a clear code and the table anew.
bool Compress(GifFileType* file, const GifPixelType* line, int length) {
    TEncoder& encoder = EncoderOf(file);
    int i = 0;
    int current = encoder.CurrentCode;
    if (current == FirstCode) current = line[i++];
    bool ok = true;
    while (i < length) {
        const int pixel = line[i++];
        const uint32_t key = (static_cast<uint32_t>(current) << 8) + static_cast<uint32_t>(pixel);
        if (const int code = encoder.Strings.Find(key); code >= 0) {
            current = code;
            continue;
        }
        ok = PutCode(file, current) && ok;
        current = pixel;
        if (encoder.RunningCode >= MaxCode) {
            ok = PutCode(file, encoder.ClearCode) && ok;
            ResetCodes(encoder);
        } else {
            encoder.Strings.Insert(key, encoder.RunningCode++);
        }
    }
    encoder.CurrentCode = current;
    if (encoder.PixelCount == 0)
        ok = PutCode(file, current) && PutCode(file, encoder.EofCode) &&
             PutCode(file, FlushOutput) && ok;
    return ok;
}

} // namespace

GifFileType* EGifOpen(void* userData, OutputFunc output, int* error) {
    auto* file = new (std::nothrow) GifFileType{};
    auto* encoder = new (std::nothrow) TEncoder;
    if (file == nullptr || encoder == nullptr) {
        delete file;
        delete encoder;
        if (error != nullptr) *error = 1;
        return nullptr;
    }
    encoder->Output = output;
    file->UserData = userData;
    file->Private = encoder;
    if (error != nullptr) *error = 0;
    return file;
}

void EGifSetGifVersion(GifFileType* file, bool gif89) {
    EncoderOf(file).Gif89 = gif89;
}

int EGifPutScreenDesc(GifFileType* file, int width, int height, int colorRes, int backGround,
                      const ColorMapObject* colorMap) {
    const std::string_view version = EncoderOf(file).Gif89 ? "GIF89a" : "GIF87a";
    bool ok = Write(file, reinterpret_cast<const GifByteType*>(version.data()),
                    static_cast<int>(version.size()));
    file->SWidth = width;
    file->SHeight = height;
    if (colorMap != nullptr) {
        file->SColorMap = GifMakeMapObject(colorMap->ColorCount, colorMap->Colors);
        if (file->SColorMap == nullptr) return GIF_ERROR;
    }
    ok = WriteWord(file, width) && WriteWord(file, height) && ok;
    int flags = (colorMap ? 0x80 : 0) | ((colorRes - 1) << 4) |
                (colorMap ? colorMap->BitsPerPixel - 1 : 0x07);
    if (colorMap != nullptr && colorMap->SortFlag) flags |= 0x08;
    const GifByteType bytes[3] = {static_cast<GifByteType>(flags),
                                  static_cast<GifByteType>(backGround), 0};
    ok = Write(file, bytes, 3) && ok;
    if (colorMap != nullptr) ok = WriteColours(file, *colorMap) && ok;
    return ok ? GIF_OK : GIF_ERROR;
}

int EGifPutExtensionLeader(GifFileType* file, int extCode) {
    const GifByteType bytes[2] = {ExtensionIntroducer, static_cast<GifByteType>(extCode)};
    return Write(file, bytes, 2) ? GIF_OK : GIF_ERROR;
}

int EGifPutExtensionBlock(GifFileType* file, int extLen, const void* extension) {
    const bool ok =
        WriteByte(file, extLen) && Write(file, static_cast<const GifByteType*>(extension), extLen);
    return ok ? GIF_OK : GIF_ERROR;
}

int EGifPutExtensionTrailer(GifFileType* file) {
    return WriteByte(file, 0) ? GIF_OK : GIF_ERROR;
}

int EGifPutExtension(GifFileType* file, int extCode, int extLen, const void* extension) {
    bool ok = true;
    if (extCode == 0) {
        ok = WriteByte(file, extLen);
    } else {
        const GifByteType bytes[3] = {ExtensionIntroducer, static_cast<GifByteType>(extCode),
                                      static_cast<GifByteType>(extLen)};
        ok = Write(file, bytes, 3);
    }
    ok = Write(file, static_cast<const GifByteType*>(extension), extLen) && ok;
    ok = WriteByte(file, 0) && ok;
    return ok ? GIF_OK : GIF_ERROR;
}

size_t EGifGCBToExtension(const GraphicsControlBlock* block, GifByteType* extension) {
    extension[0] = static_cast<GifByteType>(((block->DisposalMode & 0x07) << 2) |
                                            (block->UserInputFlag ? 0x02 : 0) |
                                            (block->TransparentColor != NO_TRANSPARENT_COLOR));
    extension[1] = static_cast<GifByteType>(block->DelayTime & 0xff);
    extension[2] = static_cast<GifByteType>((block->DelayTime >> 8) & 0xff);
    extension[3] = static_cast<GifByteType>(block->TransparentColor);
    return 4;
}

int EGifPutImageDesc(GifFileType* file, int left, int top, int width, int height, bool interlace,
                     const ColorMapObject* colorMap) {
    TEncoder& encoder = EncoderOf(file);
    file->Image = {left, top, width, height, interlace, file->Image.ColorMap};
    // As giflib: the image keeps a copy of its own table; without one it forgets the last.
    if (colorMap != file->Image.ColorMap) {
        if (colorMap != nullptr) {
            GifFreeMapObject(file->Image.ColorMap);
            file->Image.ColorMap = GifMakeMapObject(colorMap->ColorCount, colorMap->Colors);
            if (file->Image.ColorMap == nullptr) return GIF_ERROR;
        } else {
            file->Image.ColorMap = nullptr;
        }
    }
    bool ok = WriteByte(file, DescriptorIntroducer) && WriteWord(file, left) &&
              WriteWord(file, top) && WriteWord(file, width) && WriteWord(file, height);
    ok = WriteByte(file, (colorMap ? 0x80 : 0) | (interlace ? 0x40 : 0) |
                             (colorMap ? colorMap->BitsPerPixel - 1 : 0)) &&
         ok;
    if (colorMap != nullptr) ok = WriteColours(file, *colorMap) && ok;
    if (file->SColorMap == nullptr && file->Image.ColorMap == nullptr) return GIF_ERROR;
    encoder.PixelCount = static_cast<long>(width) * height;
    ok = BeginCompression(file) && ok;
    return ok ? GIF_OK : GIF_ERROR;
}

int EGifPutLine(GifFileType* file, GifPixelType* line, int lineLength) {
    TEncoder& encoder = EncoderOf(file);
    if (lineLength == 0) lineLength = file->Image.Width;
    if (lineLength < 0 || encoder.PixelCount < lineLength) return GIF_ERROR;
    encoder.PixelCount -= lineLength;
    const auto mask = static_cast<GifPixelType>((1 << encoder.BitsPerPixel) - 1);
    for (int i = 0; i < lineLength; ++i)
        line[i] = static_cast<GifPixelType>(line[i] & mask);
    return Compress(file, line, lineLength) ? GIF_OK : GIF_ERROR;
}

int EGifCloseFile(GifFileType* file, int* error) {
    if (file == nullptr) return GIF_ERROR;
    const bool ok = WriteByte(file, Terminator) && !EncoderOf(file).Failed;
    GifFreeMapObject(file->Image.ColorMap);
    GifFreeMapObject(file->SColorMap);
    delete static_cast<TEncoder*>(file->Private);
    delete file;
    if (error != nullptr) *error = ok ? 0 : 1;
    return ok ? GIF_OK : GIF_ERROR;
}

ColorMapObject* GifMakeMapObject(int colorCount, const GifColorType* colorMap) {
    int bits = 1;
    while (bits < 8 && (1 << bits) < colorCount)
        ++bits;
    if (colorCount < 1 || colorCount != (1 << bits)) return nullptr;
    auto* object = new (std::nothrow) ColorMapObject{colorCount, bits, false, nullptr};
    if (object == nullptr) return nullptr;
    object->Colors = new (std::nothrow) GifColorType[static_cast<size_t>(colorCount)]{};
    if (object->Colors == nullptr) {
        delete object;
        return nullptr;
    }
    if (colorMap != nullptr)
        for (int i = 0; i < colorCount; ++i)
            object->Colors[i] = colorMap[i];
    return object;
}

void GifFreeMapObject(ColorMapObject* object) {
    if (object == nullptr) return;
    delete[] object->Colors;
    delete object;
}
