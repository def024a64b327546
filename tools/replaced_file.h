// A file written under a temporary name beside its final path and renamed
// into place only once it is complete, so a failure never leaves a partial
// file behind.
#pragma once

#include <cstdio>
#include <string>

class replacedFile {
  public:
    explicit replacedFile(std::string path);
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
    std::string temporaryPath;
    std::FILE* file = nullptr;
    bool committed = false;
};
