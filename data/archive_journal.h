#pragma once
// The rollback journal of a database file that is about to be replaced: what SQLite
// would roll back onto the file is part of it, and never of the file put there next.

#include <QString>

// Readies the place of target for another database file, the one routine every
// operation that puts a database where another was (or builds a temporary one)
// calls just before it writes there. A journal that SQLite would play onto target
// is played into it first, so target and its kept copy hold what an opening
// finds. When riserva is given (a name where nothing is, see NomeCopiaDiRiserva),
// target is copied there, with, where SQLite could not play it, its journal kept
// beside the copy under the copy's own name; a stale journal at riserva's name
// goes first. Afterwards no journal is beside target, and none of another file
// beside riserva. False, with the reason (Italian, for the user) in motivo, when
// that could not be done; the file and its journal are then as they were, and
// target must not be replaced.
bool PreparaSostituzione(const QString& target, const QString& riserva = QString(), QString* motivo = nullptr);

// Copies the database file origine over destinazione, overwriting it, with its place
// readied first (PreparaSostituzione, no copy kept): no journal of the file it
// replaces, or of one taken away before, is left to roll onto the copy. False when
// either step fails.
bool CopiaDatabaseSu(const QString& origine, const QString& destinazione);
