#pragma once

#include "PeerProcess.h"
#include "sign/DER.h"

#include <fstream>
#include <string>
#include <vector>

// The openssl command as the independent reader and maker of what signing
// exchanges: files in a temporary folder, commands whose output is kept.
namespace rz::openssl_tool {

struct Result {
    int status = 0;
    std::string output; // standard output and error together
};

class Workshop {
public:
    std::string file(const std::string& name) const { return folder_.file(name); }

    std::string write(const std::string& name, DER::ByteView bytes) const {
        std::ofstream out(file(name), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        return file(name);
    }

    DER::Bytes read(const std::string& name) const {
        const std::string text = testing::readFile(file(name));
        return DER::Bytes(text.begin(), text.end());
    }

    // Runs the command (its first word is the program) and keeps its output.
    Result run(const std::vector<std::string>& arguments) const {
        const std::string output = file("output-" + std::to_string(++runs_) + ".txt");
        std::vector<std::string> command = {"sh", "-c", "exec \"$@\" >\"$0\" 2>&1", output};
        command.insert(command.end(), arguments.begin(), arguments.end());
        const int status = testing::runCommand(command, false);
        return {status, testing::readFile(output)};
    }

    // The DER certificate in PEM form, for commands that take PEM.
    std::string pemCertificate(const std::string& name, DER::ByteView certificate) const {
        write(name + ".der", certificate);
        run({"openssl", "x509", "-inform", "DER", "-in", file(name + ".der"), "-out",
             file(name + ".pem")});
        return file(name + ".pem");
    }

    // A PKCS #8 DER private key in PEM form.
    std::string pemKey(const std::string& name, DER::ByteView pkcs8) const {
        write(name + ".key.der", pkcs8);
        run({"openssl", "pkey", "-inform", "DER", "-in", file(name + ".key.der"), "-out",
             file(name + ".key")});
        return file(name + ".key");
    }

private:
    testing::ScratchFolder folder_;
    mutable int runs_ = 0;
};

} // namespace rz::openssl_tool
