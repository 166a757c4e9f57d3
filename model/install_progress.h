// How the installation reports its steps: the progress dialog is one listener, a log or
// nothing at all are others.
#pragma once

class InstallProgress {
public:
    virtual void step() = 0;                       // one step of the range done
    virtual void setStatus(const char* text) = 0;  // the line that says what happens now

protected:
    ~InstallProgress() = default;
};
