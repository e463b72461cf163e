// make_template <output corvath4.cvr> <folder of the reference-row CSV files>
//
// Builds the template database from the program's own table creators and the reference rows.
// Runs at build time; prints the reason and exits with 1 when anything fails.
#include "db/SchemaSql.h"
#include "db/TemplateData.h"
#include "platform/Headless.h"

#include <exception>
#include <iostream>

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::cerr << "usage: make_template <output.cvr> <csv folder>\n";
        return 2;
    }
    platform::ScopedHeadless headless;
    try
    {
        BuildTemplateDatabase(argv[1], argv[2]);
    }
    catch (const std::exception& e)
    {
        std::cerr << "make_template: " << e.what() << "\n";
        for (const auto& m : headless.services.Messages())
            std::cerr << "  " << m.text << "\n";
        return 1;
    }
    for (const auto& m : headless.services.Messages())
    {
        std::cerr << "make_template: " << m.text << "\n";
        return 1;
    }
    return 0;
}
