// bankdb: builds the delivered BankDB.db.
//   bankdb create PATH [--force]
#include "DeliveredDatabase.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

namespace {

int usage() {
    std::fprintf(stderr, "usage: bankdb create PATH [--force]\n"
                         "  Builds a fresh delivered database at PATH. An existing file is\n"
                         "  replaced only with --force.\n");
    return 2;
}

} // namespace

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const bool force = args.removeAll(QStringLiteral("--force")) > 0;
    if (args.size() != 2 || args[0] != QStringLiteral("create"))
        return usage();
    const DeliveryResult result = CreateDeliveredDatabase(args[1], force);
    if (!result.ok) {
        std::fprintf(stderr, "bankdb: %s\n", qPrintable(result.error));
        return 1;
    }
    std::printf("bankdb: created %s\n", qPrintable(args[1]));
    return 0;
}
