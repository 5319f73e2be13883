#pragma once

#include <QString>

// The dictionary's vocabulary: the terms in the order the term list shows
// them, and their definitions. A definition belongs to the term at the same
// position; nothing else joins them.
namespace glossary {

inline constexpr int Count = 17;

// Both return an empty string for a position outside 0 .. Count - 1.
QString term(int position);
QString definition(int position);

} // namespace glossary
