#pragma once

// Rounds an amount up to the next cent (VAT amounts). A negative amount keeps its
// whole cents: its remainder is dropped.
double ArrotondaCentesimo(double x);

// Rounds an amount to two decimals, a half going to the even cent (the contract's
// figures: round(v / 0.01) x 0.01). Snapped to millionths first, so a decimal half
// such as 2.675, stored a hair below, still counts as a half.
double ArrotondaCentesimoPari(double x);

// The amount in whole cents, a half going away from zero, snapped to millionths
// first (1.005 stored as 1.00499... gives 101, 12.999999999999998 gives 1300).
double CentesimiArrotondati(double x);

// An amount of the contract's accounts to the cent, as the bill rounds its rows: a
// half going away from zero, snapped to millionths first. A statement line's
// executed amount, the contract's derived amounts, each certificate amount, each
// payment and the final account are stored so; a total is the sum of such amounts,
// so that it is the sum of the figures printed above it.
double ArrotondaImporto(double x);

// Rounds a price changed by a percentage to two decimals, a half going away from
// zero. The value is snapped to millionths first, so a half cent that binary
// cannot hold exactly (1.265 stored as 1.26499...) still counts as a half.
double ArrotondaPrezzoPercentuale(double x);

// The amount of an item row of the bill (TOTARTICOLI.tot_arti_i) and of a line of
// a price analysis: its quantity times its price, rounded to the cent with a half
// going away from zero, snapped to millionths first as above (0.5 x 2.01, held as
// 1.00499..., gives 1.01). The quantity itself is never rounded. Every amount above
// the rows (item, class, project; the analysis's cost) is a sum of these, so what a
// bill or an analysis prints adds up to the cent.
double ImportoRiga(double quantita, double prezzo);
