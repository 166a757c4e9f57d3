// What the product family writes into the registry beyond its own keys: the class of the
// Find-menu extension, and the clean-up of every key and value of the family.
#pragma once

// The Find-menu extension's class, as the registration writes it.
const char kClsid[] = "{7b2e51a4-3c9d-4f0e-a6b1-52c8d0e4f913}";

// Deletes every key and value an installation of the family writes, for PhoneMossel and
// for the second product a TestContext can carry (NewsMossel).
void removeFamilyRegistry();
