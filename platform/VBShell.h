#pragma once

#include <QString>

// Opening a file with the program associated with it. The application installs a provider that
// shows it in the desktop's web browser (the files it opens are HTML); tests install one that
// records the call. The file is only ever handed over as a path or a file address, never made
// part of a command.
class VBShellProvider
{
public:
    virtual ~VBShellProvider() = default;
    // True when the file was handed to its program.
    virtual bool OpenFile(const QString &filePath) = 0;
};

namespace VBShell {

// False when no provider is installed.
bool OpenFile(const QString &filePath);
// The provider is not owned; pass nullptr to remove it.
void SetProvider(VBShellProvider *provider);

} // namespace VBShell
