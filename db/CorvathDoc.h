// One open user database: its connection, its working set and its program options, and the
// whole life of the database from the open (table probes and creation, the upgrade of an older
// layout after the user's consent and a backup, program options, saved-run pruning, the working
// set) to the close (options written back, the state files this database wrote removed).
//
// The document talks to the user only through the platform services, so the whole sequence runs
// without windows in tests. Several documents may be open at once; each owns its connection,
// its working set and its options.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "db/DamageCheck.h"
#include "db/Database.h"
#include "db/ProgramOptions.h"
#include "db/Upgrade.h"
#include "platform/OutputFile.h"

class CDatabase;
class CCorvathSet;
class CDatabaseClaim;
struct HierarchyRenumbering;

namespace platform
{
class Working;
}

// Notes a state file ("*.nfd") that the program wrote for the database of this connection, with
// the stamp of the very file written (its writer's); the document of that database removes it
// when it closes, while it is still that file as written (db/StateFiles.h, where the analyses
// write theirs). Safe from any thread.
void RecordStateFileWritten(const CDatabase* database, const std::filesystem::path& file,
                            const platform::FileStamp& written);
// Removes the state files that this program's analyses wrote and that no close has removed yet
// (the program's exit), each while it is still as written; files of the same kind that it did not
// write stay, and so does a folder. Returns how many were removed.
int DeleteStateFilesWrittenByThisProgram();

class CCorvathDoc
{
public:
    // initial: the program options in force when the document is made (the application's
    // current values); a NULL column of the database's row keeps them.
    explicit CCorvathDoc(const ProgramOptions& initial = ProgramOptions());
    ~CCorvathDoc();
    CCorvathDoc(const CCorvathDoc&) = delete;
    CCorvathDoc& operator=(const CCorvathDoc&) = delete;

    // Opens the database file. True when the document is ready (connection, current schema,
    // options, working set); false when it is to be discarded (the user was told why, and the
    // document holds no connection).
    bool OnOpenDocument(const std::filesystem::path& path);
    // Writes the program options back into the database, removes the state files that this
    // database wrote, closes the working set and the connection. Safe to call twice.
    void OnCloseDocument();

    // Batch > Enable Run Saving: the check mark, and the toggle (stored in cvrOpts at once; a
    // switch that cannot be stored stays as it was, and the user is told).
    bool IsRunSavingChecked() const { return m_bRunSaving != 0; }
    void OnEnableRunSaving();

    // Saved-run pruning and the removal of one saved run.
    int RunMaintenance();
    int DeleteRun(long runID);

    // The fire-danger library's state files ("*.nfd") written for this database; the close
    // removes exactly these (also those noted through RecordStateFileWritten), each while it is
    // still as written.
    void RecordStateFile(const std::filesystem::path& file, const platform::FileStamp& written);
    std::vector<std::filesystem::path> StateFiles() const;

    // The template database used for reference rows (default: corvath4.cvr of the program
    // folder).
    std::filesystem::path m_masterPath;
    // Recomputes the calculated state of weather and wet flag (SR_SOW, SR_WetFlag) of one
    // station's observations. The open calls it for every station when it has added those
    // columns to an older observation table. The computation is the climatology engine's, which
    // the program hands in here (engine/SowSets.h, RecalcSowWetFlag); without it the added
    // columns stay empty.
    std::function<void(CDatabase& db, const std::string& stationId)> m_deriveStateOfWeather;

    CDatabase* m_pDatabase = nullptr;     // owned
    CCorvathSet* m_pWorkingSet = nullptr; // owned
    std::filesystem::path m_strFolder;    // folder of the database file
    std::filesystem::path m_strPath;      // the database file
    ProgramOptions m_options;             // this database's program options

    int m_bNeedsUpgrade = 0;
    int m_bFireOptionsUpgraded = 0;
    int m_bWeatherRecalc = 0;
    int m_bRunSaving = 1;
    bool m_bLFITableFound = false;

    // The backup copy made before an upgrade: "<name>_v3" beside the database file, and when
    // that name is taken, "<name>_v3_2", "<name>_v3_3" ... (number 2 on).
    static std::filesystem::path BackupPath(const std::filesystem::path& database, int number = 1);
    // Copies the open database into its backup with SQLite's backup API: written beside it under
    // a partial name first, then given the first free backup name (`made`); an existing file is
    // never replaced. False with the driver's message on failure (nothing is left then).
    // `held`, when given, receives the backup file itself, held open (the caller closes it).
    static bool BackupDatabase(CDatabase& db, const std::filesystem::path& database,
                               std::filesystem::path& made, std::string& message,
                               int* held = nullptr);
    // The backup this open made (empty when it made none).
    const std::filesystem::path& BackupMade() const { return m_backupPath; }

private:
    bool OpenSteps(platform::Working*& working, std::unique_ptr<platform::Working>& owned,
                   std::optional<CTransactionScope>& changes);
    // Whether the open would change rows or columns of existing tables beyond the column
    // upgrades that the catalog shows (tried in a transaction that is taken back); the stored
    // values the tried steps must change are added to `changes`.
    bool RowUpgradePending(const std::function<bool(const char*)>& isMissing,
                           upgrade::ValueChanges& changes);
    // The stored values that the upgrade of this open must change, for its question: those of
    // the tried steps and those of the steps that only an upgrade runs (the agency hierarchy,
    // the fire numbers and causes). Read only.
    void NoteUpgradeChanges(const std::function<bool(const char*)>& isMissing,
                            upgrade::ValueChanges& changes);
    // Moves an agency 6 of the database's own as NoteUpgradeChanges planned it (once).
    bool MovePlannedAgencySix();
    // Puts the backup copy made at this open back into the database file: true when the whole
    // copy went in.
    bool RestoreFromBackup();
    void CompleteInitColumns();
    void LoadOptions();
    void WidenDescription();
    void Release();
    void SyncFlags(const upgrade::UpgradeFlags& f);

    std::unique_ptr<CDatabaseClaim> m_claim; // the database is open in this program
    upgrade::UpgradeFlags m_flags;
    bool m_bBackupMade = false;         // this open made the backup copy
    std::filesystem::path m_backupPath; // ... under this name
    int m_backupHeld = -1;              // ... the very file made, held open (what is put back)
    std::string m_upgradeMessage;       // shown when the open has ended well
    // The renumbering of the agency hierarchy this open makes, as its question named it.
    std::unique_ptr<HierarchyRenumbering> m_renumbering;
};
