#include "ProgramFiles.h"
#include "platform/PlainFile.h"

#include "db/Compact.h"
#include "db/FileLocks.h"
#include "platform/FilesInUse.h"
#include "platform/OutputFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <system_error>

namespace corvath
{

namespace fs = std::filesystem;

fs::path TemplateDatabasePath(const fs::path& programFolder)
{
    return programFolder / "corvath4.cvr";
}

bool CopyTemplateDatabase(const fs::path& templatePath, const fs::path& destination,
                          std::string& error)
{
    std::error_code ec;
    if (!fs::is_regular_file(templatePath, ec))
    {
        error = "Error: Master Database does not exist:\n" + templatePath.string();
        return false;
    }
    // The copy is made in a partial file of the program's own naming beside the destination
    // (a file of the user's is never taken for it), held while it is written.
    const auto failed = [&](const std::string& why)
    {
        error = "Error: Could not create the new database:\n" + destination.string() + "\n" + why;
        return false;
    };
    // Never onto a file the program or another workbench is using, a journal's name of a
    // database, or the template: the writer's own check, whichever command asks.
    if (std::string reason = platform::FileInUseReason(destination); !reason.empty())
    {
        error = reason;
        return false;
    }
    // A name that leaves no room for the journal beside it is said as such.
    if (std::string reason = DatabaseNameReason(destination); !reason.empty())
        return failed(reason);
    // A file of a journal's name beside it that is no journal is the user's, and stays.
    if (std::string reason = JournalsInTheWay(destination); !reason.empty())
        return failed(reason);
    fs::path temporary;
    const int fd = platform::CreatePartialFile(destination, temporary);
    if (fd < 0)
        return failed(platform::FileErrorMessage(errno, true, destination.string()));
    const int in = platform::OpenPlainFile(templatePath, O_RDONLY);
    int cause = in < 0 ? errno : 0;
    if (in >= 0)
    {
        std::vector<char> buffer(1 << 16);
        for (;;)
        {
            const ssize_t got = ::read(in, buffer.data(), buffer.size());
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
            {
                cause = got < 0 ? errno : 0;
                break;
            }
            ssize_t done = 0;
            while (done < got && cause == 0)
            {
                const ssize_t n = ::write(fd, buffer.data() + done, got - done);
                if (n < 0 && errno == EINTR)
                    continue;
                if (n <= 0)
                    cause = n < 0 ? errno : EIO;
                else
                    done += n;
            }
            if (cause != 0)
                break;
        }
        ::close(in);
    }
    if (cause == 0 && ::fsync(fd) != 0)
        cause = errno;
    // A database that another program has open at that name keeps its file and its journals.
    if (cause == 0 && DatabaseInUse(destination))
    {
        platform::RemoveHeldFile(fd, temporary);
        ::close(fd);
        return failed("The database is in use by another program.");
    }
    // The journals that a database of that name left would be read with the new file: they go
    // with the file they belonged to.
    std::string inTheWay;
    if (cause == 0)
        inTheWay = RemoveJournalsOf(destination);
    if (!inTheWay.empty())
    {
        platform::RemoveHeldFile(fd, temporary);
        ::close(fd);
        return failed(inTheWay);
    }
    // The copy written and held takes the name, by its descriptor, only from what was checked: a
    // name given meanwhile to a file the program is using is put back and nothing replaced, and a
    // partial name given meanwhile to another file moves nothing.
    std::string refusal;
    if (cause == 0)
        cause = platform::PutInPlace(fd, temporary, destination, &refusal);
    if (cause != 0)
        platform::RemoveHeldFile(fd, temporary);
    ::close(fd);
    if (cause == platform::kInUse)
    {
        error = refusal;
        return false;
    }
    return cause == 0 ? true
                      : failed(platform::FileErrorMessage(cause, true, destination.string()));
}

namespace
{

bool ReportFileName(const std::string& name)
{
    if (name.size() != 12 || name.compare(0, 3, "CVR") != 0 || name.compare(8, 4, ".txt") != 0)
        return false;
    for (std::size_t i = 3; i < 8; ++i)
        if (!std::isdigit(static_cast<unsigned char>(name[i])))
            return false;
    return true;
}

bool DatabaseFileName(const fs::path& file)
{
    std::string extension = file.extension().string();
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension == ".cvr" || extension == ".mdb" || extension == ".accdb" ||
           extension == ".db";
}

} // namespace

int RemoveAbandonedFiles(const fs::path& folder, const std::vector<fs::path>& openHere)
{
    if (folder.empty())
        return 0;
    int removed = platform::RemoveAbandonedWrites(folder);

    std::error_code ec;
    bool otherProgram = false;
    for (const auto& entry : fs::directory_iterator(folder, ec))
    {
        std::error_code fileError;
        if (!entry.is_regular_file(fileError))
            continue;
        const fs::path& file = entry.path();
        if (!DatabaseFileName(file) || otherProgram)
            continue;
        bool ours = false;
        for (const fs::path& open : openHere)
        {
            std::error_code same;
            ours = ours || fs::equivalent(open, file, same);
        }
        if (!ours && DatabaseInUse(file))
            otherProgram = true;
    }
    // Another program with a database of the folder open may own report files there (its windows
    // are its own; a process id alone does not tell a program on another machine sharing the
    // folder): nothing of the reports is touched then.
    if (ec || otherProgram)
        return removed;
    removed += platform::RemoveFilesOfEndedOwners(folder);
    // Only a plain file of one name, as the report writers make them (a link of that name or a
    // file with other names is the user's), looked at and removed in the one folder, and still
    // that empty file at the moment it goes.
    removed += platform::RemoveEmptyFiles(folder, ReportFileName);
    return removed;
}

} // namespace corvath
