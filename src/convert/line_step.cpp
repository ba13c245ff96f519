#include "convert/conversion.h"

// Placeholder until the conversion rules land: every line is dropped.
void lineStep(const Text&, ConversionState& state) { ++state.lineCount; }
