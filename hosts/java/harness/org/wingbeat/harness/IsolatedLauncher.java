package org.wingbeat.harness;

import java.io.File;
import java.lang.reflect.Method;
import java.net.URL;
import java.net.URLClassLoader;

/**
 * Runs a harness (BridgeHarness, or the class the system property wingbeat.harness names) with
 * the host classes in a class loader of their own, as an app's classes are on a phone: the
 * system class loader cannot see them, so native threads find them only through the loader the
 * library caches when it loads. Usage: IsolatedLauncher HOST_JAR HARNESS_JAR HARNESS_ARGS...
 */
public final class IsolatedLauncher {
    private IsolatedLauncher() {}

    public static void main(String[] args) throws Exception {
        URL[] jars = {new File(args[0]).toURI().toURL(), new File(args[1]).toURI().toURL()};
        try (URLClassLoader appLoader =
                 new URLClassLoader(jars, ClassLoader.getPlatformClassLoader())) {
            Class<?> harness = Class.forName(
                System.getProperty("wingbeat.harness", "org.wingbeat.harness.BridgeHarness"), true,
                appLoader);
            Method main = harness.getMethod("main", String[].class);
            String[] harnessArgs = new String[args.length - 2];
            System.arraycopy(args, 2, harnessArgs, 0, harnessArgs.length);
            main.invoke(null, (Object) harnessArgs);
        }
    }
}
