#pragma once

class CVBProps;

// The public flags a copy of a bag takes from its source: its picture, its visibility and its
// summary and group marks. CVBProps::Copy takes these and the bag's own state besides.
void CopyPropsFlags(const CVBProps &rFrom, CVBProps &rTo);
