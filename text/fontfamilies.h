#pragma once

// The families of the faces the program carries inside itself, for the code
// that draws on screen and the code that prints alike.
namespace fontfamilies {

// Metric-compatible with Arial: Liberation Sans cut down to the alphabets the
// program draws, under a name of its own as Liberation's licence asks.
inline constexpr char16_t ArialCompatible[] = u"Morpheon Sans";
// Roboto has a Black weight for Arial Black and a plain face that stands in
// for the bitmap MS Sans Serif.
inline constexpr char16_t Roboto[] = u"Roboto";

} // namespace fontfamilies
