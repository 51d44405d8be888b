#include "common/rounding.h"

#include <cmath>

namespace {

// The amount in cents, snapped to millionths of a unit first: an amount such
// as 12.30 is stored a hair above or below its cents and must count as them,
// and a decimal half such as 1.005 (held as 1.00499...) as a half.
double centesimi(double x)
{
    return std::round(x * 1e6) / 1e4;
}

} // namespace

double ArrotondaCentesimo(double x)
{
    const double cents = centesimi(x);
    const double whole = x >= 0 ? std::ceil(cents) : std::trunc(cents);
    return whole / 100 + 0.0; // + 0.0: no negative zero
}

double ArrotondaCentesimoPari(double x)
{
    // nearbyint under the default rounding mode sends a half to the even neighbour.
    return std::nearbyint(centesimi(x)) / 100 + 0.0; // + 0.0: no negative zero
}

double CentesimiArrotondati(double x)
{
    const double cents = centesimi(x);
    return (x >= 0 ? std::trunc(cents + 0.5) : std::trunc(cents - 0.5)) + 0.0;
}

double ArrotondaImporto(double x)
{
    return CentesimiArrotondati(x) / 100 + 0.0; // + 0.0: no negative zero
}

double ArrotondaPrezzoPercentuale(double x)
{
    // The same rule as an amount: to the cent, halves away from zero.
    return ArrotondaImporto(x);
}

double ImportoRiga(double quantita, double prezzo)
{
    return ArrotondaImporto(quantita * prezzo);
}
