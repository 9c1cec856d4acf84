#pragma once
// Thrown by a record's reader when a list key holds something other than a list, or a list
// element that is null or cannot be read: nothing of that record is returned.
#include <stdexcept>
#include <string>

class JsonReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
