// The five forms that import a workbook, made by name, for the import tests and the child process
// that they kill in the middle of an import.
#pragma once

#include "CDFGZBXWJ.h"
#include "CFKZHWH.h"
#include "CGZBXWH.h"
#include "CPLZZWJ.h"
#include "CSKZHWH.h"

#include <QString>
#include <memory>

inline std::unique_ptr<QWidget> MakeImportForm(const QString &name) {
    if (name == QLatin1String("CFKZHWH"))
        return std::make_unique<CFKZHWH>();
    if (name == QLatin1String("CSKZHWH"))
        return std::make_unique<CSKZHWH>();
    if (name == QLatin1String("CGZBXWH"))
        return std::make_unique<CGZBXWH>();
    if (name == QLatin1String("CDFGZBXWJ"))
        return std::make_unique<CDFGZBXWJ>();
    if (name == QLatin1String("CPLZZWJ"))
        return std::make_unique<CPLZZWJ>();
    return nullptr;
}
