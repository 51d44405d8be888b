#pragma once
// "Cerca Analisi" of the items page (SpeedButton20): the current price-list item
// takes its cost and price from the analysis chosen in the list window TScorriAnaF.

void CercaAnalisi();
