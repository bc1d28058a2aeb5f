/*
 * Keeps the decimal lengths in one function-local static, returned by reference.
 */
#include "client/data/format/decimallengths.h"

DecimalLengths &decimalLengths()
{
    static DecimalLengths lengths;
    return lengths;
}
