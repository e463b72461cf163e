/*
 * Runs a batch of import files against one log and turns the outcome into the text shown to the
 * user. RunImport creates the log, passes each file to the reader, and uses the sign of the
 * returned count to go on, skip or stop. The number of files actually read then decides whether
 * the log is finished or removed. The summary functions work only from the returned result, so
 * they belong after the run, once its started flag is known to be set.
 */
#include "exchange/ImportRun.h"

#include "engine/TempReport.h"
#include "engine/WeatherFunctions.h"
#include "exchange/ImportHelpers.h"
#include "platform/OutputFile.h"
#include "platform/Platform.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

ImportRunResult
RunImport(const std::filesystem::path& databaseFolder, const std::string& heading,
          const std::vector<std::filesystem::path>& files,
          const std::function<long(const std::filesystem::path&, std::FILE*)>& reader,
          bool declineStops)
{
    ImportRunResult result;
    platform::BusyCursor busy;
    // The log is a plain new file at the first free report name: never written through a link
    // (a dangling one included), never over a file of that name.
    std::FILE* log = nullptr;
    const int fd = CreateTempReportFile(databaseFolder, result.logPath);
    // errno is copied at once, here and after fdopen, because the later close and file removal may
    // change it before the message is built.
    int error = fd < 0 ? errno : 0;
    if (fd >= 0 && !(log = ::fdopen(fd, "w")))
    {
        error = errno;
        ::close(fd);
        platform::RemoveUnlessInUse(result.logPath);
    }
    if (!log)
    {
        platform::ShowError(platform::WriteFailureText(
            "ERROR: Unable to create the import log file:\n" + result.logPath.string(), error,
            result.logPath.string()));
        result.logPath.clear();
        return result;
    }
    const std::string start = ImportLogTime(platform::Get().Now());
    // The heading is itself the format string, so it must hold exactly one %s, and a literal
    // percent sign in it has to be doubled.
    std::fprintf(log, heading.c_str(), start.c_str());

    long read = 0;
    for (const auto& file : files)
    {
        const long n = reader(file, log);
        // kImportDeclined is LONG_MIN, itself negative, so it must be tested before the n < 0
        // check or a declined file would count as a cancel.
        if (n == kImportDeclined)
        {
            std::fprintf(log,
                         "\n**************************************************\nImport File "
                         "Name: %s\n\tNot imported: its import dialog was closed without "
                         "importing.\n",
                         file.string().c_str());
            if (declineStops)
            {
                // If the first file is declined, nothing was read and the run ends below without a
                // log; after an earlier file was read, it is reported as cancelled.
                result.cancelled = read > 0;
                break;
            }
            continue;
        }
        // Counted before the sign is tested, so a cancel inside the very first file still keeps
        // the log and its cancel line. Files returning 2, kImportDeclined and 3 give read 2 and
        // errors 5; a negative count is not added.
        ++read;
        if (n < 0)
        {
            result.cancelled = true;
            break;
        }
        result.errors += n;
    }
    if (read == 0)
    {
        // Nothing was read: the log, which holds no more than its heading, is not left behind.
        // It is removed only while it is still the file this run created.
        std::fflush(log);
        // The stamp is taken after the flush and while the file is still open, so it describes the
        // finished content of this very file and not whatever may stand at the path later.
        const platform::FileStamp stamp = platform::StampOfOpen(::fileno(log));
        std::fclose(log);
        platform::RemoveIfUnchanged(result.logPath, stamp);
        result.logPath.clear();
        return result;
    }
    result.started = true;

    if (result.cancelled)
        std::fputs("\n****** Import Cancelled by user. **********\n", log);
    else
        std::fprintf(log, "\nImport Completed: %s\n%ld errors were encountered.",
                     ImportLogTime(platform::Get().Now()).c_str(), result.errors);
    // A log that could not be written whole (a full disk) is told: it would show less than the
    // import did.
    int writeError = std::fflush(log) != 0 ? errno : 0;
    // A write that failed earlier leaves the stream's error flag set, but its errno may be gone,
    // so EIO stands for it. The first error found is kept, and fclose is checked too because a
    // failure can surface only on closing.
    if (std::ferror(log) && writeError == 0)
        writeError = EIO;
    if (std::fclose(log) != 0 && writeError == 0)
        writeError = errno;
    if (writeError != 0)
    {
        // The run still counts as started and its error total stands, since only the log is
        // incomplete.
        result.logFailed = true;
        platform::ShowError("ERROR: The import log could not be written completely (" +
                            std::string(std::strerror(writeError)) + "):\n" +
                            result.logPath.string() +
                            "\nIt does not show everything the import did. What the import stored "
                            "is in the database.");
    }
    return result;
}

const std::vector<std::string>& ImportedTables()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const std::vector<std::string> tables = {"WXObs",
                                                    "WxStation",
                                                    "cvrSowThresholds",
                                                    "Fire",
                                                    "FireRegions",
                                                    "FireUnits",
                                                    "FireSubunits",
                                                    "refDOIUnits",
                                                    "cvrAgencyLastIds",
                                                    "cvrGenericFireImports",
                                                    "cvrGenericFireFields",
                                                    "cvrGenericWxImports",
                                                    "cvrGenericWxFields"};
    return tables;
}

std::string ImportSummary(const ImportRunResult& result)
{
    if (result.cancelled)
        return "Import cancelled. Some data may have been imported.\nPlease check the log file "
               "for complete information.";
    char buf[128];
    // The fixed text and the longest possible long come to well under 128 characters, so nothing
    // is cut.
    std::snprintf(buf, sizeof buf, "Import Complete.\n%ld errors were encountered.", result.errors);
    return buf;
}

std::string Fw9Fw13Summary(const ImportRunResult& result, long recordsImported)
{
    // A cancelled run gets the plain cancel text, without the record count.
    if (result.cancelled)
        return ImportSummary(result);
    char buf[256];
    std::snprintf(buf, sizeof buf,
                  "Import Complete.\n%ld errors were encountered.\nRecords imported: %ld\nCheck "
                  "log file for Hourly Precip calculation notes.",
                  result.errors, recordsImported);
    return buf;
}
