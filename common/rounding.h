#pragma once

// Rounds an amount up to the next cent (VAT amounts). A negative amount keeps its
// whole cents: its remainder is dropped.
double ArrotondaCentesimo(double x);
