#pragma once
// A journal's failure in the user's words: what could not be done with
// which file, and the system's reason where it told one.
#include "record/JournalFailure.h"

#include <QString>

QString JournalFailureText(const JournalFailure& failure);
