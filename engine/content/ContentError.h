#pragma once
#include <stdexcept>
#include <string>

namespace bs::content {

// A media file that cannot be read or written; the message names the file (when known) and the reason.
class ContentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace bs::content
