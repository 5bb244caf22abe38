// Where giflib is not available (the web page's build), a GIF is not written: the write fails
// as an unsupported operation, which the writer of the file reports.
#include "core/output/raster_files.h"

#include <cerrno>

bool WriteGif(const TPicture&, std::FILE*) {
    errno = ENOTSUP;
    return false;
}
