// Certificates for the doctor's tests, as docker-machine writes them (PEM).
#pragma once

namespace doctor::testdata {

// Made for 192.168.99.100 (and localhost), valid from 2026-12-16 22:53:47 to
// 2029-11-30 22:53:47 UTC.
inline constexpr char kServerPem[] =
    "-----BEGIN CERTIFICATE-----\n"
    "MIIBqTCCAU+gAwIBAgIUT1IrIcYkQ5p/bVPvHeOlzOvPwlIwCgYIKoZIzj0EAwIw\n"
    "HDEaMBgGA1UECgwRcXVheXNoZWxsLmRlZmF1bHQwHhcNMjYxMjE2MjI1MzQ3WhcN\n"
    "MjkxMTMwMjI1MzQ3WjAcMRowGAYDVQQKDBFxdWF5c2hlbGwuZGVmYXVsdDBZMBMG\n"
    "ByqGSM49AgEGCCqGSM49AwEHA0IABGRxEhHwV0X/fEYFpTbRWxfsyg33BLQ1nwuJ\n"
    "roXKBi0AzBS7mTdOZWOB6Iqr9GQiBvFu5PxpbDkfZVbHkl5JzYOjbzBtMB0GA1Ud\n"
    "DgQWBBTNCedh3JXAo6Bh3bC+3HnrQfIV6DAfBgNVHSMEGDAWgBTNCedh3JXAo6Bh\n"
    "3bC+3HnrQfIV6DAPBgNVHRMBAf8EBTADAQH/MBoGA1UdEQQTMBGCCWxvY2FsaG9z\n"
    "dIcEwKhjZDAKBggqhkjOPQQDAgNIADBFAiEA1Y9K9sRb7WB6IAl3+MK1sdAAoT9L\n"
    "tDbhux2Sb6YeAbICIFCNTR6D8a12W9FpB2FuM3x51Oys77vSU9ap+tlyPQ+E\n"
    "-----END CERTIFICATE-----\n";

// Valid from 2019-09-01 to 2022-08-16 10:00:00 UTC: expired.
inline constexpr char kExpiredPem[] =
    "-----BEGIN CERTIFICATE-----\n"
    "MIIBKjCB0KADAgECAgEHMAoGCCqGSM49BAMCMBQxEjAQBgNVBAoMCXF1YXlzaGVs\n"
    "bDAeFw0xOTA5MDExMDAwMDBaFw0yMjA4MTYxMDAwMDBaMBQxEjAQBgNVBAoMCXF1\n"
    "YXlzaGVsbDBZMBMGByqGSM49AgEGCCqGSM49AwEHA0IABA0+05CAeeNl68gLIBJY\n"
    "FM+Zxefi34OQ2D/CqP3M9P/WZlI77Ct+sXv5f3uQqT2WuKDJb+Ed7OGxiNVwC8BE\n"
    "NKqjEzARMA8GA1UdEwEB/wQFMAMBAf8wCgYIKoZIzj0EAwIDSQAwRgIhAMGRgNjV\n"
    "RAysoYsloFFTE2qqh11m/CDxmhY/qdHODk24AiEA0WiTrDiJ7arhtGTkOcJZWzun\n"
    "Yzf72PVqiSv3og+qexI=\n"
    "-----END CERTIFICATE-----\n";

}  // namespace doctor::testdata
