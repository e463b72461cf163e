// A database file that the program made and holds open, given to the database engine by its
// descriptor.
//
// The engine opens its files by name. A copy it writes into a partial file beside a database (a
// compaction, a Save As, an upgrade's backup) would go into whatever that name holds at the moment
// the engine opens it: a name given meanwhile to another file (a second name of another database
// put there by a rename) would have the engine write that database over. Here the program makes
// the partial file itself, exclusively, and holds it; the engine is given a name of this module's
// own ("/.corvath-held-<process>-<n>/db", which no folder has), and its file layer, asked to open
// that name, is handed the held file itself. The journals the engine keeps beside a database are
// made the same way, beside the held file in its folder held open, each as a new file of the
// program's own ("<partial>-journal", made exclusively: a file put under that name beforehand is
// never written through nor read as a journal), and removed only while they are the files made.
#pragma once

#include <string>

class CHeldDatabaseFile
{
public:
    // `held`: the file (its descriptor, kept open by the caller while this lives); `folder`: the
    // folder it lies in, held open (its descriptor); `name`: its name there.
    CHeldDatabaseFile(int held, int folder, const std::string& name);
    // The journals made beside it that are still there go (each only while it is that file).
    ~CHeldDatabaseFile();
    CHeldDatabaseFile(const CHeldDatabaseFile&) = delete;
    CHeldDatabaseFile& operator=(const CHeldDatabaseFile&) = delete;

    // The name to give the database engine (sqlite3_open_v2, VACUUM INTO).
    const std::string& Name() const { return m_path; }
    // Whether the engine's file layer takes held files here; where it cannot, Name() reaches no
    // file and nothing is written.
    static bool Usable();

private:
    std::string m_key;
    std::string m_path;
};
