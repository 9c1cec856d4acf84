#pragma once
// A value the calculation needs is missing or unusable; ends the recomputation.
#include <stdexcept>
#include <string>

class OrderCalcError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
