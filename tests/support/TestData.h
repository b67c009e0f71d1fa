#pragma once

#include <QString>

// Only TestData.cpp is compiled with the checkout's paths, so that the compiler cache serves
// every test and benchmark source to a clone in another folder.

// The checkout's tests/data folder.
QString TestDataDir();
// The checkout's own folder.
QString CheckoutDir();
// The build folder the test programs were built in.
QString CheckoutBuildDir();
// The build's share/quorvel folder, where the programs built there find the demo data and help
// the program ships (links to the checkout's files).
QString ShippedDataDir();
