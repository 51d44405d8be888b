#include "data/dbf_modules.h"

TDataprogeDBF* DataprogeDBF = nullptr;
TDataGenDBF* DataGenDBF = nullptr;

TDataprogeDBF::TDataprogeDBF() : db::DataModule("TDataprogeDBF", "DataprogeDBF") {}

TDataGenDBF::TDataGenDBF() : db::DataModule("TDataGenDBF", "DataGenDBF") {}
