// A regular file written under a temporary name beside its final path and
// renamed into place only once it is complete, so a failure never leaves a
// partial file behind, nor does SIGINT, SIGTERM or SIGHUP while it is written.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <sys/types.h>

class replacedFile {
  public:
    // The finished file gets `mode`, or with none the permissions that
    // creating it directly would have given.
    replacedFile(std::string path, std::optional<mode_t> mode);
    // Removes the temporary file unless `commit` succeeded.
    ~replacedFile();
    replacedFile(const replacedFile&) = delete;
    replacedFile& operator=(const replacedFile&) = delete;

    // Creates the temporary file; false, with `reason`, when it cannot.
    bool open(std::string& reason);
    std::FILE* stream() const { return file; }
    // Flushes it to disk and renames it to the final path.
    bool commit(std::string& reason);

  private:
    void discard();

    std::string path;
    std::optional<mode_t> mode;
    std::string temporaryPath;
    std::FILE* file = nullptr;
    bool committed = false;
};
