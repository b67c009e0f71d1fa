#pragma once

#include <QtGlobal>

// Run-time ids of bags and columns: random whole numbers from 1 to 99,999,999, seeded once per
// process and never handed out twice while in use, so that tree nodes, grid rows and cached
// groupings are never mixed up.
namespace VBUniqueId {

constexpr qint32 Min = 1;
constexpr qint32 Max = 99999999;

qint32 Draw();
void Release(qint32 id);
int InUse();

} // namespace VBUniqueId
