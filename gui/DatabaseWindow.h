// A window (or a window's document) that was opened on a database connection tells which one.
// The main window names that database in its caption, and closing the database closes the
// windows that depend on it.
#pragma once

class CDatabaseWindow
{
public:
    virtual ~CDatabaseWindow() = default;
    virtual const void* DatabaseConnection() const = 0;
};
