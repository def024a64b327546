// A directory of its own for one test's files, removed with everything in it.
#pragma once

#include <string>

class temporaryDirectory {
  public:
    temporaryDirectory();
    ~temporaryDirectory();
    temporaryDirectory(const temporaryDirectory&) = delete;
    temporaryDirectory& operator=(const temporaryDirectory&) = delete;

    const std::string& path() const { return root; }
    // Writes `contents` byte for byte to a file `name` in the directory and
    // returns its path.
    std::string write(const std::string& name, const std::string& contents) const;

  private:
    std::string root;
};
