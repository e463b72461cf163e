// A second workbench for the tests of an open database: opens the database named first on the
// command line as the workbench does (the template database in the folder named second), prints
// every message it would show, and closes it again. Exit status 0 when the database opened.
#include "db/CorvathDoc.h"
#include "platform/Headless.h"

#include <iostream>

int main(int argc, char** argv)
{
    if (argc < 3)
        return 2;
    platform::ScopedHeadless ui;
    ui.services.SetProgramFolder(argv[2]);
    CCorvathDoc doc;
    const bool opened = doc.OnOpenDocument(argv[1]);
    for (const auto& message : ui.services.Messages())
        std::cout << message.text << "\n";
    if (opened)
        doc.OnCloseDocument();
    return opened ? 0 : 1;
}
