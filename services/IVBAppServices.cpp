/*
 * Keeps one replaceable factory for each of four services: report definition, export, print
 * preview and print options. The Install functions store a factory, and the New functions call it
 * and hand the new object to the caller. A service must be installed before it is asked for; until
 * then its New function returns null, which callers have to test.
 */
#include "IVBAppServices.h"

namespace {

IVBAppServices::PrintReportFactory &PrintReportFactoryInstalled()
{
    // Made on the first call, so a factory can be installed even while other static objects are
    // still being set up.
    static IVBAppServices::PrintReportFactory factory;
    return factory;
}

IVBAppServices::ExportFactory &ExportFactoryInstalled()
{
    static IVBAppServices::ExportFactory factory;
    return factory;
}

IVBAppServices::PrintPreviewFactory &PrintPreviewFactoryInstalled()
{
    static IVBAppServices::PrintPreviewFactory factory;
    return factory;
}

IVBAppServices::PrintOptionsFactory &PrintOptionsFactoryInstalled()
{
    static IVBAppServices::PrintOptionsFactory factory;
    return factory;
}

} // namespace

void IVBAppServices::InstallPrintReport(PrintReportFactory factory)
{
    // A later install replaces the earlier one; objects already made are unaffected.
    PrintReportFactoryInstalled() = std::move(factory);
}

void IVBAppServices::InstallExport(ExportFactory factory)
{
    ExportFactoryInstalled() = std::move(factory);
}

std::shared_ptr<IVBPrintReport>
IVBAppServices::NewPrintReport(const FontNameChooser &chooseFontName)
{
    const PrintReportFactory &factory = PrintReportFactoryInstalled();
    // An empty std::function tests as false, and calling it would throw.
    return factory ? factory(chooseFontName) : nullptr;
}

std::shared_ptr<IVBExport> IVBAppServices::NewExport()
{
    const ExportFactory &factory = ExportFactoryInstalled();
    return factory ? factory() : nullptr;
}

void IVBAppServices::InstallPrintPreview(PrintPreviewFactory factory)
{
    PrintPreviewFactoryInstalled() = std::move(factory);
}

std::unique_ptr<IVBPrintPreview> IVBAppServices::NewPrintPreview()
{
    const PrintPreviewFactory &factory = PrintPreviewFactoryInstalled();
    return factory ? factory() : nullptr;
}

void IVBAppServices::InstallPrintOptions(PrintOptionsFactory factory)
{
    PrintOptionsFactoryInstalled() = std::move(factory);
}

std::shared_ptr<IVBPrintOptions> IVBAppServices::NewPrintOptions()
{
    const PrintOptionsFactory &factory = PrintOptionsFactoryInstalled();
    return factory ? factory() : nullptr;
}
