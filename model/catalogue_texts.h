// The catalogue's literals as Windows-1252 text: the licence, the country names in stored
// order, and the named texts in the order of catalogue_texts.inc.
#pragma once
#include "model/catalogue.h"

extern const char kLicence[];
extern const char* const kCountryNames[kCountryCount];
extern const char* const kNamedTextLiterals[];
extern const int kNamedTextCount;
