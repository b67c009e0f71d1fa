#pragma once

#include <QString>

// The checkout's tests/data folder. Only TestData.cpp is compiled with the checkout's path, so
// that the compiler cache serves every test source to a clone in another folder.
QString TestDataDir();
