#include "common/rounding.h"

#include <cmath>

double ArrotondaCentesimo(double x)
{
    // Snap to millionths first: a whole-cent amount such as 12.30 is stored a
    // hair above its cents, and must not gain a cent from that.
    const double micro = std::round(x * 1e6);
    const double cents = micro / 1e4;
    const double whole = x >= 0 ? std::ceil(cents) : std::trunc(cents);
    return whole / 100 + 0.0; // + 0.0: no negative zero
}

double ArrotondaCentesimoPari(double x)
{
    const double micro = std::round(x * 1e6);
    const double cents = micro / 1e4;
    // nearbyint under the default rounding mode sends a half to the even neighbour.
    return std::nearbyint(cents) / 100 + 0.0; // + 0.0: no negative zero
}

double ArrotondaPrezzoPercentuale(double x)
{
    const double cents = std::round(x * 1e6) / 1e4;
    const double whole = x >= 0 ? std::trunc(cents + 0.5) : std::trunc(cents - 0.5);
    return whole / 100 + 0.0;
}
