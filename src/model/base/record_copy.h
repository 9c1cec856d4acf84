#pragma once
// A deep copy of a record through its JSON form: what the writer leaves out (read-only keys) is
// not copied, so the copy is the record as it is stored or sent.
template <class R> R copyOf(const R& r) { return R::fromJson(r.toJson()); }
