#pragma once

#include "CVBProps.h"

#include <QString>
#include <vector>

// A billing tree as text, for comparison with a golden file: one line per node (number, type,
// image key, caption, and the key it is held under), its non-empty properties below it with
// their value types, then its children. A node met again (a bill item in a sub-folder summary)
// is written as a reference to its number.
QString DumpTree(const CVBPropsRef &rRoot);

// Every node of a type below a node, each once, in tree order.
std::vector<CVBPropsRef> NodesOfType(const CVBPropsRef &rRoot, const QString &sType);
// The bill items below a node that bill something: a sub total above 0.
int CountBillable(const CVBPropsRef &rRoot);
