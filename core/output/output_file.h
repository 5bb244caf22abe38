// Writing a file so that it is never lost: the new content goes to an unnamed file beside the
// old one and takes its place at once when complete; or writing to the standard output.
#pragma once

#include <cerrno>
#include <cstdio>
#include <string>
#include <sys/stat.h>

// Where a file is written: a path, or the standard output.
struct TOutputTarget {
    std::string Path;            // when not StandardOutput
    bool StandardOutput = false; // the program's standard output, unbuffered by nothing else
};

// One file being written. Open, write to Stream(), then Commit; a file not committed (a failed
// write, an error found elsewhere, the object destroyed) leaves the path as it was.
//
// A path that names a symbolic link writes to the link's target; an existing file keeps its
// permission bits (and its owner and group where the user may set them); any name the file
// system takes can be written, since no temporary name is derived from it. The new content
// lives in an unnamed file until Commit, so nothing stray remains after any interruption; where
// the file system has no unnamed files, a short-named temporary is used and removed on TERM,
// INT and HUP (a kill -9 may leave it). An existing file that is not a regular file (a device,
// a pipe) is written directly.
class TOutputFile {
  public:
    TOutputFile() = default;
    TOutputFile(const TOutputFile&) = delete;
    TOutputFile& operator=(const TOutputFile&) = delete;
    ~TOutputFile() { Discard(); }

    // Prepares the new content of the target's file. "" on success, else a one-line reason
    // ("cannot write NAME: ..."), and the object stays closed.
    std::string Open(const TOutputTarget& target);

    // The stream to write to, once open; nullptr before.
    std::FILE* Stream() const { return File; }

    // Puts the written content in place of the file at once. "" on success, else a one-line
    // reason, with the old file untouched (a direct write or the standard output excepted).
    std::string Commit();

    // Drops the content, leaving the old file as it was; closes the object.
    void Discard();

    // Discards after a failed write and says why: error is the failure's errno (0 when
    // unknown: an input/output error).
    std::string Fail(int error);

  private:
    enum class TMode { Closed, Unnamed, NamedTemporary, Direct, StandardOutput };

    std::string OpenFile(const std::string& path);
    std::string OpenBeside(const std::string& directory);
    std::string Place();
    std::string CannotWrite(int error) const;

    TMode Mode = TMode::Closed;
    std::FILE* File = nullptr;
    std::string Name;         // as given, for messages
    std::string Final;        // the file that Commit replaces or creates, links followed
    std::string Temporary;    // the named temporary, when there is one
    bool Existed = false;     // Final existed when opened: its mode is kept
    struct stat OldStatus {}; // of Final, when it existed
};

// In a process just forked from one that was writing a file: forgets that file's temporary,
// so that a signal ending this process leaves it to the parent.
void ForgetInheritedTemporary();

// Writes a whole file through a TOutputFile: write gets the stream and returns false when a
// write failed. "" on success, else a one-line reason.
template <typename TWrite>
std::string WriteOutputFile(const TOutputTarget& target, TWrite&& write) {
    TOutputFile file;
    if (std::string failure = file.Open(target); !failure.empty()) return failure;
    errno = 0;
    if (!write(file.Stream())) return file.Fail(errno);
    return file.Commit();
}
