#pragma once
// Where the serial library's list of ports comes from: the library itself, unless a lister is
// registered (a test whose machine must fail to list its ports).
#include <QStringList>
#include <stdexcept>

// The ports could not be listed; what() says why.
struct SerialPortListError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class SerialPortLister {
public:
    virtual ~SerialPortLister() = default;
    // The ports the library sees; throws SerialPortListError when it cannot list them.
    virtual QStringList libraryPorts() const;
    // The registered lister, else the library's own.
    static const SerialPortLister& current();
};
