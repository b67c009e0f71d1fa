/*
 * Keeps one factory for the whole process; each Load calls it anew for a form.
 */
#include "VBLogonForm.h"

namespace {

VBLogon::Factory &Installed()
{
    static VBLogon::Factory factory;
    return factory;
}

} // namespace

void VBLogon::SetFactory(Factory factory)
{
    Installed() = std::move(factory);
}

std::unique_ptr<VBLogonForm> VBLogon::Load()
{
    return Installed() ? Installed()() : nullptr;
}
