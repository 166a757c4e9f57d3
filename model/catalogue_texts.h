// The licence and the country names in stored order, as Windows-1252 literals.
#pragma once
#include "model/catalogue.h"

extern const char kLicence[];
extern const char* const kCountryNames[kCountryCount];
