// Maths that comes out the same on every host: sine, cosine, exponential, rounding, pi.
#pragma once

// Sine, cosine and exponential in plain double arithmetic, so that the assets come out
// the same on every host whatever its maths library picks at run time.
double Sine(double x);
double Cosine(double x);
double Exponential(double x);
// x rounded to the nearest integer, halves away from zero.
long RoundToLong(double x);

constexpr double Pi = 3.14159265358979323846;
