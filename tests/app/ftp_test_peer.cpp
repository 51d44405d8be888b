// The loopback FTP server and the bare listener of the network tests, built
// into this test program too.
#include "platform/net/ftp_test_server.cpp"
