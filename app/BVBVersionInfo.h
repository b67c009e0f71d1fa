#pragma once

// Fills the program's identity (title, product and company names, comments, legal texts); the
// version numbers come from the build.
void InitVersionInfo();
