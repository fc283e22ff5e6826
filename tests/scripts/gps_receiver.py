"""A GPS receiver on a serial line: writes one burst (an RMC and a GGA
sentence) per latitude, the given milliseconds apart, at longitude 11.5.

usage: gps_receiver.py device milliseconds latitude..."""
import functools
import operator
import sys
import time


def sentence(body):
    checksum = functools.reduce(operator.xor, body.encode(), 0)
    return "$%s*%02X\r\n" % (body, checksum)


def main():
    device, pause = sys.argv[1], int(sys.argv[2]) / 1000.0
    with open(device, "wb", buffering=0) as port:
        time.sleep(pause)
        for k, text in enumerate(sys.argv[3:]):
            latitude = float(text)
            minutes = (latitude - 48.0) * 60
            stamp = "1200%02d.00" % k
            rmc = "GPRMC,%s,A,48%07.4f,N,01130.0000,E,0.0,0.0,010125,," % (stamp, minutes)
            gga = "GPGGA,%s,48%07.4f,N,01130.0000,E,1,08,0.9,500.0,M,46.9,M,," % (stamp, minutes)
            port.write((sentence(rmc) + sentence(gga)).encode())
            time.sleep(pause)


if __name__ == "__main__":
    main()
