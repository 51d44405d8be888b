// Check columns of the data-aware grid: a box for a truth value, no text; the
// box toggles the field only where the grid may edit.

#include "ui_fixture.h"

#include "platform/ui/db_grid.h"
#include "support/dialog_script.h"

#include <gtest/gtest.h>

using uitest::ItemsTable;

TEST(DBGridCheckColumn, ShowsTheTruthValueAsABoxAndWritesItWhenEditable)
{
    ScriptedDialogs dialogs;
    // The three rows give qta a one, a zero and a NULL. The expected states below show that zero
    // and NULL both read as unchecked.
    ItemsTable t{"INSERT INTO items (codice, qta) VALUES ('A', 1), ('B', 0), ('C', NULL);"};
    t.items.open();
    ui::DBGrid grid{QStringLiteral("DBGrid1")};
    grid.addCheckColumn(QStringLiteral("X"), QStringLiteral("qta"));
    grid.addColumn(QStringLiteral("Codice"), QStringLiteral("codice"));
    grid.setDataSource(&t.src);
    ASSERT_TRUE(grid.columns()[0].checkBox);
    auto* m = grid.gridModel();
    const int states[] = {Qt::Checked, Qt::Unchecked, Qt::Unchecked};
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(m->data(m->index(r, 0), Qt::CheckStateRole).toInt(), states[r]);
        // A check column shows no text beside its box.
        EXPECT_EQ(grid.cellText(r, 0), QString());
    }
    EXPECT_TRUE(m->flags(m->index(1, 0)) & Qt::ItemIsUserCheckable);
    // The cell is changed only through the check-state role; it offers no text editor.
    EXPECT_FALSE(m->flags(m->index(1, 0)) & Qt::ItemIsEditable);
    // Checking row 1 (item B) writes 1 into its qta, which is read back by key 2 after post.
    EXPECT_TRUE(m->setData(m->index(1, 0), Qt::Checked, Qt::CheckStateRole));
    t.items.post();
    EXPECT_EQ(t.stored("qta", 2), "1");

    // Once the grid is read-only, the column loses its checkable flag and setData refuses the
    // change, so item A keeps its stored 1.
    grid.setReadOnly(true);
    EXPECT_FALSE(m->flags(m->index(0, 0)) & Qt::ItemIsUserCheckable);
    EXPECT_FALSE(m->setData(m->index(0, 0), Qt::Unchecked, Qt::CheckStateRole));
    EXPECT_EQ(t.stored("qta", 1), "1");
}
