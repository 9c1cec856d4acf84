#pragma once
// The most one line of an order holds of a goods: the entries of the cart stop there
// (QuantityBound), and an order from elsewhere with more on a line is no order this shop made.
namespace LineBound {
constexpr double kMaxNumber = 9999;
} // namespace LineBound
